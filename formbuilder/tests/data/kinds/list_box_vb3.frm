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
	Begin ListBox lbxE1PROD_NAME
		Name                =    "lbxE1PROD_NAME"
		Width               =    1200
		Height              =    1092
		Sorted              =    -1
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    1
	End
	Begin CommandButton cmdPRODUCTNew
		Name                =    "cmdPRODUCTNew"
		TabIndex            =    2
		Height              =    400
		Width               =    1100
		Caption             =    "New"
	End
	Begin CommandButton cmdPRODUCTUpdate
		Name                =    "cmdPRODUCTUpdate"
		TabIndex            =    3
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
	End
	Begin CommandButton cmdPRODUCTDelete
		Name                =    "cmdPRODUCTDelete"
		TabIndex            =    4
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
		kdmGetNewListField lbxE1PROD_NAME, dsPRODUCT, "PROD_NAME", Product_Sizes_List(), bNoClick

End Sub

Sub Form_Load()
' Kadmo Generated Code Section 
	kd_LoadList lbxE1PROD_NAME, Product_Sizes_List()

End Sub

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


		If lbxE1PROD_NAME.ListIndex = -1 Then
			Beep
			MsgBox("PROD_NAME is a required field; record not saved!")
			GoTo PRODUCT_BadData
		End If
		FnErr = kdmSetNewListField(lbxE1PROD_NAME, dsPRODUCT, "PROD_NAME", Product_Sizes_List(), False, bNoClick)
		If FnErr = False Then
			Beep
			MsgBox("Not a valid value for field PROD_NAME; record not saved!")
			GoTo PRODUCT_BadData
		End If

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

Sub lbxE1PROD_NAME_Click()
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
		lbxE1PROD_NAME.SetFocus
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
	lbxE1PROD_NAME.SetFocus    'set focus to first field of datasource

End Sub

