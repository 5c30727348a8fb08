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
	Begin MSMask.MaskEdBox mebE1PROD_NAME
		Name                =    "mebE1PROD_NAME"
		Width               =    2000
		Height              =    273
		Mask                =    "(###) ###-####"
		MaxLength           =    14
		PromptChar          =    "_"
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    1
		DataSource          =    "dsPRODUCT"
		DataField           =    "PROD_NAME"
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
		If IsNull(dsPRODUCT.Recordset.Fields("PROD_NAME")) Then
			zTmpField = ""
		Else
			zTmpField = dsPRODUCT.Recordset.Fields("PROD_NAME")
		End If
		nResult = kd_GetDisplayValue(zTmpField, Product_Sizes_List(), sValue)
		sMask = mebE1PROD_NAME.Mask
		mebE1PROD_NAME.Mask = ""
		mebE1PROD_NAME.Text = sValue
		mebE1PROD_NAME.Mask = sMask

End Sub

Sub kdmTimer_Timer()
' Kadmo Generated Code Section
	Set axPRODUCT_Ctrl(0) = mebE1PROD_NAME

End Sub

Sub dsPRODUCT_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If kd_PreValidate(dsPRODUCT, Action, Save) Then
		Exit Sub
	End If


		If mebE1PROD_NAME.Text = "" Then
			Beep
			MsgBox("PROD_NAME is a required field; record not saved!")
			GoTo PRODUCT_BadData
		End If
		sBuff = Trim(mebE1PROD_NAME.Text)
		nResult = kd_GetDataValue(sBuff, Product_Sizes_List(), sValue)
		If nResult = False Then
			Beep
			MsgBox("Not a valid value for field PROD_NAME; record not saved!")
			GoTo PRODUCT_BadData
		End If
		nDFTransCount = kdmAddDisplayFieldTranslation(dsPRODUCT, "PROD_NAME", sValue, DisplayFieldTranslate(), nDFTransCount)
		mebE1PROD_NAME.DataChanged = False ' disable auto binding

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

Sub mebE1PROD_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsPRODUCT

End Sub

Sub cmdPRODUCTNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsPRODUCT, nNoRepos, bPRODUCTUpdateFailed
	If Not bPRODUCTUpdateFailed Then
		mebE1PROD_NAME.SetFocus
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
	mebE1PROD_NAME.SetFocus    'set focus to first field of datasource

End Sub

