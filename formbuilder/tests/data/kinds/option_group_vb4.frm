VERSION 2.00
Begin Form frmKinds
	Caption = "Kinds"
	Name                =    "frmKinds"
	Caption             =    "Kinds"
	Begin Timer kdmTimer
		Name                =    "kdmTimer"
		Interval            =    100
		Enabled             =    0
	End
	Begin Data dsPRODUCT
		Name                =    "dsPRODUCT"
		Caption             =    "PRODUCT"
		Width               =    2156
		Height              =    273
	End
	Begin Label lblE1PROD_NAME
		Name                =    "lblE1PROD_NAME"
		Caption             =    "Name && &size"
		Alignment           =    0
		TabIndex            =    0
		Width               =    1400
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
	End
	Begin Frame opgE1PROD_NAME
		Name                =    "opgE1PROD_NAME"
		Caption             =    ""
		BackColor           =    12632256
		TabIndex            =    1
		Width               =    3018
		Height              =    796
		Begin OptionButton obE1PROD_NAME1
			Name                =    "obE1PROD_NAME1"
			Caption             =    "Small"
			Width               =    747
			Height              =    273
			Appearance          =    1
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    2
		End
		Begin OptionButton obE1PROD_NAME2
			Name                =    "obE1PROD_NAME2"
			Caption             =    "Medium ""M"""
			Width               =    1359
			Height              =    273
			Appearance          =    1
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    3
		End
		Begin OptionButton obE1PROD_NAME3
			Name                =    "obE1PROD_NAME3"
			Caption             =    "Large"
			Width               =    785
			Height              =    273
			Appearance          =    1
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    4
		End
	End
	Begin CommandButton cmdPRODUCTNew
		Name                =    "cmdPRODUCTNew"
		TabIndex            =    5
		Height              =    400
		Width               =    1100
		Caption             =    "New"
	End
	Begin CommandButton cmdPRODUCTUpdate
		Name                =    "cmdPRODUCTUpdate"
		TabIndex            =    6
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
	End
	Begin CommandButton cmdPRODUCTDelete
		Name                =    "cmdPRODUCTDelete"
		TabIndex            =    7
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
	End
End
' Kadmo-Generated Global Declarations
Dim bPRODUCTBind As Integer

' Kadmo-Generated Form Level Procedure
Sub PRODUCT_SetToScreen()
'Kadmo Generated Code Section
		If IsNull(dsPRODUCT.Recordset.Fields("PROD_NAME")) Then
			zTmpField = ""
		Else
			zTmpField = dsPRODUCT.Recordset.Fields("PROD_NAME")
		End If
		If Not IsNull(zTmpField) Then
			Select Case Trim(zTmpField)
			Case "S"
			obE1PROD_NAME1.Value = TRUE
				obE1PROD_NAME1.SetFocus
			Case "M"
			obE1PROD_NAME2.Value = TRUE
				obE1PROD_NAME2.SetFocus
			Case "L"
			obE1PROD_NAME3.Value = TRUE
				obE1PROD_NAME3.SetFocus
			Case Else
				obE1PROD_NAME1.Value = FALSE
				obE1PROD_NAME2.Value = FALSE
				obE1PROD_NAME3.Value = FALSE
			End Select
		End If

End Sub

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


		' Display-to-field data translation for PROD_NAME
		Select Case TRUE
		Case obE1PROD_NAME1.Value
			dsPRODUCT.Recordset.Fields("PROD_NAME") = "S"
		Case obE1PROD_NAME2.Value
			dsPRODUCT.Recordset.Fields("PROD_NAME") = "M"
		Case obE1PROD_NAME3.Value
			dsPRODUCT.Recordset.Fields("PROD_NAME") = "L"
	Case Else
		Beep
		MsgBox("PROD_NAME is a required field; record not saved!")
		GoTo PRODUCT_BadData
	End Select

End Sub

Sub dsPRODUCT_Reposition()
' Kadmo Generated Code Section
	If dsPRODUCT.EditMode = DATA_EDITNONE Then
 		nNoRepos = nNoRepos + 1
		If dsPRODUCT.Recordset.RecordCount = 0 Then
			dsPRODUCT.Recordset.AddNew
 		End If
		nNoRepos = nNoRepos - 1
	End If
	If nNoRepos Then Exit Sub


End Sub

Sub obE1PROD_NAME1_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub obE1PROD_NAME2_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub obE1PROD_NAME3_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bPRODUCTBind = True
		kd_SetEditMode dsPRODUCT
	End If

End Sub

Sub cmdPRODUCTNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
	If Not bPRODUCTUpdateFailed Then
		PRODUCT_SetToScreen
	End If

End Sub

Sub cmdPRODUCTUpdate_Click()
' Kadmo Generated Code Section
	If dsPRODUCT.EditMode = dbEditAdd Then
		bPRODUCTBind = True
	End If
	If dsPRODUCT.EditMode <> dbEditNone Then
		kd_DS_Update Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
		If Not bPRODUCTUpdateFailed Then PRODUCT_SetToScreen
	End If

End Sub

Sub cmdPRODUCTDelete_Click()
' Kadmo Generated Code Section
	PRODUCT_Reset
	kd_DeleteButton dsPRODUCT

End Sub

